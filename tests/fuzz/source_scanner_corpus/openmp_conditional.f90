! scanner-options: -fopenmp
! Conditional-compilation lines, continued by their own kind and by
! ordinary lines (4759, 4756), and directives continued by directive lines.
program openmp_conditional
!$ use omp_lib
  implicit none
  integer :: k
  k = 0
!$ k = omp_get_max_threads() &
!$    + 1
  k = k + &
!$      1 + &
        2
!$ k = k + &
      3
!$omp parallel &
!$omp& private(k)
  k = 4
!$omp end parallel
  print *, k
end program openmp_conditional
