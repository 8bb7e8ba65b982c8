! scanner-options: -fopenmp
! Malformed sentinels: a directive sentinel run into its word (4760), a
! sentinel alone (4763), a directive continued by an ordinary line (4761),
! an ordinary line continued by a directive line (the mismatch token).
program openmp_sentinel_errors
  implicit none
  integer :: k
  k = 1
!$ompparallel
!$omp
!$omp parallel &
     private(k)
  k = 2
  k = k + &
!$omp 3
  print *, k
end program openmp_sentinel_errors
