! scanner-options: -fopenmp
! OpenMP directive lines: words written apart and run together, END
! forms, clause lists with their keywords.
program openmp_directives
  implicit none
  integer :: i, n, s
  real :: x(100)
  n = 100
  s = 0
!$omp parallel do private(i) reduction(+:s) schedule(static) num_threads(4)
  do i = 1, n
    s = s + i
  end do
!$omp end parallel do
!$OMP PARALLELDO
  do i = 1, n
    x(i) = real(i)
  end do
!$omp endparalleldo
!$omp parallel default(shared) proc_bind(spread)
!$omp single
  s = s + 1
!$omp end single nowait
!$omp barrier
!$omp critical (update)
  s = s + 2
!$omp end critical (update)
!$omp end parallel
!$omp target teams distribute parallel do simd map(always, tofrom: x)
  do i = 1, n
    x(i) = x(i) * 2.0
  end do
!$omp target enter data map(to: x)
!$omp target exit data map(from: x)
!$omp task depend(in: x) untied
  s = s + 3
!$omp end task
!$omp taskwait
  print *, s, x(1)
end program openmp_directives
